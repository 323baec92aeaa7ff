-- The readings of an inspected completion report, as the inspection query and the
-- per-operation trend show them: the rows the completion inspection takes, with their
-- characteristic and limits and the first eight samples. It replaces the table of that name,
-- which nothing wrote.
DROP TABLE Qlt_Check_TechFNCH;
CREATE VIEW Qlt_Check_TechFNCH AS
SELECT v.id AS ID,
       v.OPOR_Detail_ID AS Main_id,
       CAST('' AS VARCHAR(10)) AS PdtNo,
       s.special_CODE AS Check_special_code,
       s.special_NAME AS Check_special_NAME,
       s.STD_VALUE AS STD_VALUE,
       s.LEFT_VALUE AS LEFT_VALUE,
       s.RIGHT_VALUE AS RIGHT_VALUE,
       COALESCE(s.STD_VALUE, 0) + COALESCE(s.RIGHT_VALUE, 0) AS MAX_VALUE,
       COALESCE(s.STD_VALUE, 0) - COALESCE(s.LEFT_VALUE, 0) AS MIN_VALUE,
       v.X1 AS ACT_VALUE,
       v.X2 AS VALUE2,
       v.X3 AS VALUE3,
       v.X4 AS VALUE4,
       v.X5 AS VALUE5,
       v.X6 AS VALUE6,
       v.X7 AS VALUE7,
       v.X8 AS VALUE8,
       CAST('' AS VARCHAR(20)) AS DutyMoniType,
       CAST('' AS VARCHAR(100)) AS COMMENT,
       v.chkDate AS chkDate,
       v.chkDate AS CREATION_DATE
FROM WipLineTechChkValues v
LEFT JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID;
-- The monitors and reports select inspections of one type by inspection time.
CREATE INDEX IX_Qlt_Check_inWH_type_time ON Qlt_Check_inWH (CHECK_TYPE, CHECK_TIME);
