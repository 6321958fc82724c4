SELECT CAST('Ключ расшифровки запросов подходит' AS VARCHAR(40)) AS CHECK_TEXT FROM RDB$DATABASE
