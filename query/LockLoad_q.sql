select ID from LOAD_LOCK_TBL where ID = 1 with lock
