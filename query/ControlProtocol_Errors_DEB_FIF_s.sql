-- The records a load could not resolve: the КБК or the ОКТМО the books lack.
select t.C50500, t.C50700, t.C50800 as KBK_CODE, t.C50900 as OKTMO_CODE, t.C60000, t.C60100, t.C60200,
       t.C60300,
       iif(t.KBK_ID is null, 'нет в справочнике', '') as KBK_ERROR,
       iif(t.BUDGET_RECIPIENT_ID is null, 'нет в справочнике', '') as OKTMO_ERROR
from DEB_FIF_TMP_TBL t
where t.KBK_ID is null or t.BUDGET_RECIPIENT_ID is null
order by t.C50500, t.C50800, t.C50900
