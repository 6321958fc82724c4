-- The records a load could not resolve: the КБК or the ОКТМО the books lack, in reading order.
select t.C60400, t.C60500, t.C60600, t.C60700 as KBK_CODE, t.C60800 as OKTMO_CODE, t.C60900 as OKVED_CODE,
       t.C70000,
       iif(t.KBK_ID is null, 'нет в справочнике', '') as KBK_ERROR,
       iif(t.BUDGET_RECIPIENT_ID is null, 'нет в справочнике', '') as OKTMO_ERROR
from DEB_URF_TMP_TBL t
where t.KBK_ID is null or t.BUDGET_RECIPIENT_ID is null
order by t.C60400, t.C60700, t.C60800
