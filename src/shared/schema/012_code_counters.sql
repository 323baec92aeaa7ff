-- The counter of each kind's codes without a date (a prefix and a number): it never restarts,
-- since such a code names no day. A kind's row is made with its first such code.
CREATE TABLE tblcode_undated (
  kind INTEGER NOT NULL PRIMARY KEY,
  last_num INTEGER NOT NULL
);

-- The day each rule row issued its last code, with that counter: rule rows older than
-- tblcode_day have no day row, and a session dated that day (lagging behind a later one)
-- would start the day again at 1. The rule row's date is always a whole day.
INSERT INTO tblcode_day (kind, code_day, last_num)
SELECT id, last_code_date, last_code_num FROM tblcode_publish
WHERE last_code_date IS NOT NULL AND last_code_num > 0
ON CONFLICT (kind, code_day) DO UPDATE SET last_num = CASE WHEN excluded.last_num > tblcode_day.last_num
  THEN excluded.last_num ELSE tblcode_day.last_num END;
