-- The work-list counters find their function by its code regardless of case and trailing
-- blanks (UPPER(RTRIM(Btn_lab)) = UPPER(RTRIM(?))); every posting raises one, so the
-- expression itself is indexed.
CREATE INDEX IX_Menu_Btn_lab_key ON Menu (UPPER(RTRIM(Btn_lab)));
