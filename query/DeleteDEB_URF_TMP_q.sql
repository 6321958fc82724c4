delete from DEB_URF_TMP_TBL
