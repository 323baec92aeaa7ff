-- The monthly KPIs' index on the incoming inspections, made again where the quality step that
-- widened the monitor's operator names built the table anew (a new database has it already).
CREATE INDEX IF NOT EXISTS IX_Qlt_Check_inWH_created_kpi ON Qlt_Check_inWH (CREATION_DATE);
