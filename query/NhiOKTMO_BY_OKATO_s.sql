-- Territories owning a settlement of this Œ ¿“Œ code, compared without blanks;
-- "%" and "_" in the code are characters. Only a final "%" asks for the codes
-- that start with what stands before it (the load's search by prefix).
select distinct BUDGET_RECIPIENT_ID
from OKATO_OKTMO_TBL
where replace(OKATO_CODE, ' ', '') = replace(cast(:OKATO as varchar(20)), ' ', '')
   or (cast(:OKATO as varchar(20)) like '%\%' escape '\'
       and replace(OKATO_CODE, ' ', '') starting with
           replace(left(cast(:OKATO as varchar(20)),
                        maxvalue(char_length(cast(:OKATO as varchar(20))) - 1, 0)), ' ', ''))
