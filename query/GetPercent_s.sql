-- The row of a  ¡ 's percents for a territory by its Œ “ÃŒ code; a null code is all territories (a null
-- BUDGET_RECIPIENT_ID), never a territory the book lacks.
select P.ID
from PERCENTS_TBL P
join KBK_TBL K on K.ID = P.KBK_ID
where K.CODE = :KBK_CODE
  and ((cast(:OKTMO_CODE as varchar(14)) is null and P.BUDGET_RECIPIENT_ID is null)
    or P.BUDGET_RECIPIENT_ID = (select B.ID from BUDGET_RECIPIENT_TBL B where B.OKTMO_CODE = :OKTMO_CODE))
