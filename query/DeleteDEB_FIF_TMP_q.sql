delete from DEB_FIF_TMP_TBL
