# The query sources that the installation stores enciphered, as paths under the source tree; each is
# enciphered with the build's own key into the same path of the installation tree instead of being
# copied plain. This list is the one place that says which files those are: add a file here when the
# program keeps it enciphered (and reads it with the decipher flag or DecryptSqlText).
set(VETLAN_ENCIPHERED_QUERIES
  # Proves that the installation's key matches its query files.
  query/CheckSqlKey_s.sql
  query/GetFilesReports_s.sql
  # The finishing steps of a load.
  query/UpdateContentSumList_q.sql
  query/UpdateContentTmpSumList_q.sql
  query/InsertContentsFromTmp_q.sql
  # The contents of one resource, as the resources viewer shows them.
  query/ResourceContents_s.sql
)
