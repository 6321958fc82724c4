-- The names of the report archives to unpack at start, separated by ",": a setting of the
-- installation; one row always, null when the setting is not there.
SELECT (SELECT FIRST 1 STRING_VALUE FROM PARAMETERS WHERE CODE = 'REPORT_ARCHIVES') AS "FilesNames"
FROM RDB$DATABASE
