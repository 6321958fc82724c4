-- Descriptions of the 40 indicator codes: the amount columns C<code> of the
-- content tables. A fixed list, read-only for the program; the names replace
-- the bare codes in the column titles of the summaries, so they hold no "|".
CREATE TABLE COLUMNS_TBL (
  ID    D_ID NOT NULL,
  CODE  VARCHAR(5) NOT NULL,
  NAME  VARCHAR(255),
  CONSTRAINT PK_COLUMNS PRIMARY KEY (ID),
  CONSTRAINT UNQ_COLUMNS_CODE UNIQUE (CODE)
);
COMMIT;

SET TERM ^ ;
CREATE TRIGGER COLUMNS_BI FOR COLUMNS_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
SET TERM ; ^
COMMIT;

GRANT SELECT, INSERT, UPDATE, DELETE ON COLUMNS_TBL TO ROLE OPERATOR;

-- Fixed IDs ("C" and the code, hex digits only) keep each row the same in
-- every installation.
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030100', '30100', 'Начислено всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030110', '30110', 'Начислено налога');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030120', '30120', 'Начислено пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030130', '30130', 'Начислено налоговых санкций');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030140', '30140', 'Начислено процентов');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030200', '30200', 'Поступило всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030210', '30210', 'Поступило налога');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030220', '30220', 'Поступило пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030230', '30230', 'Поступило налоговых санкций');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030240', '30240', 'Поступило процентов');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030300', '30300', 'Возмещено всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030310', '30310', 'Возмещено налога');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030320', '30320', 'Возмещено пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030330', '30330', 'Возмещено налоговых санкций');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000030340', '30340', 'Возмещено процентов');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040100', '40100', 'Общая сумма задолженности всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040110', '40110', 'Общая сумма задолженности налога');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040120', '40120', 'Общая сумма задолженности пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040130', '40130', 'Общая сумма задолженности налоговых санкций');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040140', '40140', 'Общая сумма задолженности процентов');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040200', '40200', 'Из общей суммы задолженности: недоимка по налогу');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040300', '40300', 'Из общей суммы задолженности: неурегулированная задолженность по пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040400', '40400', 'Из общей суммы задолженности: неурегулированная задолженность по налоговым санкциям');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040600', '40600', 'Из общей суммы задолженности: сумма непогашенной отсрочки (рассрочки), всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040610', '40610', 'Из общей суммы задолженности: сумма непогашенной отсрочки (рассрочки), по налогу');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040620', '40620', 'Из общей суммы задолженности: сумма непогашенной отсрочки (рассрочки), по пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040630', '40630', 'Из общей суммы задолженности: сумма непогашенной отсрочки (рассрочки), по налоговым санкциям');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040700', '40700', 'Из общей суммы задолженности: остаток непогашенной реструктурированной задолженности, всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040710', '40710', 'Из общей суммы задолженности: остаток непогашенной реструктурированной задолженности, по налогу');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040720', '40720', 'Из общей суммы задолженности: остаток непогашенной реструктурированной задолженности, по пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040730', '40730', 'Из общей суммы задолженности: остаток непогашенной реструктурированной задолженности, по налоговым санкциям');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040800', '40800', 'Из общей суммы задолженности: остаток непогашенной задолженности, приостановленной к взысканию, всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040810', '40810', 'Из общей суммы задолженности: остаток непогашенной задолженности, приостановленной к взысканию, по налогу');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040820', '40820', 'Из общей суммы задолженности: остаток непогашенной задолженности, приостановленной к взысканию, по пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000040830', '40830', 'Из общей суммы задолженности: остаток непогашенной задолженности, приостановленной к взысканию, по налоговым санкциям');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000050000', '50000', 'Переплата всего');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000050100', '50100', 'Переплата по налогу');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000050200', '50200', 'Переплата по пени');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000050300', '50300', 'Переплата по налоговым санкциям');
INSERT INTO COLUMNS_TBL (ID, CODE, NAME) VALUES ('C0000000000000000000000000050400', '50400', 'Переплата по процентам');
COMMIT;
