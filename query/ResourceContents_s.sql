-- The rows are ordered by their codes alone, then joined to their names: a sort of the whole rows
-- would carry every name at its declared length, gigabytes for a month of a real region.
SELECT o.CODE as OKVED_CODE, o.NAME as OKVED_NAME,
  k.CODE as KBK_CODE,
  SUBSTRING(k.CODE FROM 4 FOR 1) || ' ' || SUBSTRING(k.CODE FROM 5 FOR 2) || ' ' ||
    SUBSTRING(k.CODE FROM 7 FOR 5) || ' ' || SUBSTRING(k.CODE FROM 12 FOR 2) as KBK_TYPE_CODE,
  k.NAME as KBK_NAME,
  SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as MR_GO_CODE, mr.NAME as MR_GO_NAME,
  br.OKTMO_CODE as OKTMO_CODE, br.OKATO_CODE as OKATO_CODE, br.NAME as OKTMO_NAME,
  tc.NAME as CATEGORY_NAME, ts.NAME as STATUS_NAME,
  c.PAY_COUNT,
  c.C30100,
  c.C30110,
  c.C30120,
  c.C30130,
  c.C30140,
  c.C30200,
  c.C30210,
  c.C30220,
  c.C30230,
  c.C30240,
  c.C30300,
  c.C30310,
  c.C30320,
  c.C30330,
  c.C30340,
  c.C40100,
  c.C40110,
  c.C40120,
  c.C40130,
  c.C40140,
  c.C40200,
  c.C40300,
  c.C40400,
  c.C40600,
  c.C40610,
  c.C40620,
  c.C40630,
  c.C40700,
  c.C40710,
  c.C40720,
  c.C40730,
  c.C40800,
  c.C40810,
  c.C40820,
  c.C40830,
  c.C50000,
  c.C50100,
  c.C50200,
  c.C50300,
  c.C50400
FROM (SELECT c.ID
      FROM CONTENTS_TBL c
        left join OKVED_TBL o on o.ID = c.OKVED_ID
        left join KBK_TBL k on k.ID = c.KBK_ID
        left join BUDGET_RECIPIENT_TBL br on br.ID = c.BUDGET_RECIPIENT_ID
        left join TAXPAYER_CATEGORY_TBL tc on tc.ID = c.TAXPAYER_CATEGORY_ID
        left join TAXPAYER_STATUS_TBL ts on ts.ID = c.TAXPAYER_STATUS_ID
      WHERE c.RESOURCE_ID = :RES_ID
      ORDER BY k.CODE, br.OKTMO_CODE, o.CODE, tc.CODE, ts.CODE) s
  left join CONTENTS_TBL c on c.ID = s.ID
  left join OKVED_TBL o on o.ID = c.OKVED_ID
  left join KBK_TBL k on k.ID = c.KBK_ID
  left join BUDGET_RECIPIENT_TBL br on br.ID = c.BUDGET_RECIPIENT_ID
  left join BUDGET_RECIPIENT_TBL mr on mr.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000'
  left join TAXPAYER_CATEGORY_TBL tc on tc.ID = c.TAXPAYER_CATEGORY_ID
  left join TAXPAYER_STATUS_TBL ts on ts.ID = c.TAXPAYER_STATUS_ID
