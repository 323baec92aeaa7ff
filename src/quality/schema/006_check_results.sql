-- What an incoming inspection found, as the receipt queries show it beside each receipt line:
-- the verdict, the degraded and rejected quantities, up to three defects and three reasons for
-- rejection with their remarks, how the goods were treated and by whom, the alarm raised and
-- the money lost.
ALTER TABLE Qlt_Check_inWH ADD COLUMN CHECK_RESULT VARCHAR(50);
ALTER TABLE Qlt_Check_inWH ADD COLUMN NUM_degrade DOUBLE PRECISION;
ALTER TABLE Qlt_Check_inWH ADD COLUMN NUM_bad_Incheck DOUBLE PRECISION;
ALTER TABLE Qlt_Check_inWH ADD COLUMN bug1 VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN bug2 VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN bug3 VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN bug_comment VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN disqualification_Reason1 VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN disqualification_Reason2 VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN disqualification_Reason3 VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN disqualification_comment VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN COMMENT VARCHAR(100);
ALTER TABLE Qlt_Check_inWH ADD COLUMN treat_with_method_code VARCHAR(30);
ALTER TABLE Qlt_Check_inWH ADD COLUMN treat_with_method_comment VARCHAR(50);
ALTER TABLE Qlt_Check_inWH ADD COLUMN treat_with_people VARCHAR(50);
ALTER TABLE Qlt_Check_inWH ADD COLUMN alarm_level_code VARCHAR(30);
ALTER TABLE Qlt_Check_inWH ADD COLUMN alarm_comment VARCHAR(30);
ALTER TABLE Qlt_Check_inWH ADD COLUMN lose_money DOUBLE PRECISION;
