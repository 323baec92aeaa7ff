-- Before typed days were read as dates, SQLite kept the planned start and end of an operation
-- line typed in the rework order's grid as the operator typed them ("2026/12/1 6:30",
-- "2026-12-1") or as an empty text for a cleared cell; the scheduling and capacity lists, which
-- compare these times, never found such a line. Each of them is rewritten to the one stored
-- form, yyyy-MM-dd HH:mm:ss (a day alone at midnight), and an empty text to NULL; a text that
-- names no day and time is left as it is. The reading is that of the completion records' times.
-- PostgreSQL types these columns TIMESTAMP and never stored such a text: this step is SQLite's.
CREATE TABLE tarn_wip_line_dates (
  id INTEGER,
  col VARCHAR(20),
  raw VARCHAR(100),
  d VARCHAR(100),
  t VARCHAR(100),
  sep VARCHAR(1),
  y VARCHAR(100),
  mo VARCHAR(100),
  dd VARCHAR(100),
  hh VARCHAR(100),
  tr VARCHAR(100),
  mi VARCHAR(100),
  sr VARCHAR(100),
  ss VARCHAR(100),
  frac VARCHAR(100),
  fixed VARCHAR(19)
);

-- The texts not yet in the stored form.
INSERT INTO tarn_wip_line_dates (id, col, raw)
SELECT ID, 'DATE_PLAN_START', DATE_PLAN_START FROM WIP_LINES
WHERE typeof(DATE_PLAN_START) = 'text'
  AND DATE_PLAN_START NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
UNION ALL
SELECT ID, 'DATE_PLAN_END', DATE_PLAN_END FROM WIP_LINES
WHERE typeof(DATE_PLAN_END) = 'text'
  AND DATE_PLAN_END NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]';

-- The forms the grid reads: a year of four digits, month and day of one or two, parted by one
-- of - / . (the same twice); then, after spaces or a T, hours and minutes of one or two digits
-- with seconds and up to three decimals of a second (dropped) if given.
UPDATE tarn_wip_line_dates
SET raw = replace(replace(replace(replace(trim(replace(raw, char(9), ' ')), 'T', ' '), '  ', ' '), '  ', ' '), '  ', ' ');
UPDATE tarn_wip_line_dates SET fixed = '' WHERE raw = '';
UPDATE tarn_wip_line_dates
SET d = CASE WHEN instr(raw, ' ') > 0 THEN substr(raw, 1, instr(raw, ' ') - 1) ELSE raw END,
    t = CASE WHEN instr(raw, ' ') > 0 THEN substr(raw, instr(raw, ' ') + 1) ELSE '' END
WHERE fixed IS NULL;
UPDATE tarn_wip_line_dates SET sep = substr(d, 5, 1) WHERE fixed IS NULL;
UPDATE tarn_wip_line_dates
SET y = substr(d, 1, 4),
    mo = substr(d, 6, instr(substr(d, 6), sep) - 1),
    dd = substr(substr(d, 6), instr(substr(d, 6), sep) + 1)
WHERE fixed IS NULL AND sep IN ('-', '/', '.') AND instr(substr(d, 6), sep) > 0;
UPDATE tarn_wip_line_dates SET hh = '0', mi = '0', ss = '0', frac = '0' WHERE fixed IS NULL AND t = '';
UPDATE tarn_wip_line_dates
SET hh = substr(t, 1, instr(t, ':') - 1), tr = substr(t, instr(t, ':') + 1)
WHERE fixed IS NULL AND instr(t, ':') > 0;
UPDATE tarn_wip_line_dates
SET mi = CASE WHEN instr(tr, ':') > 0 THEN substr(tr, 1, instr(tr, ':') - 1) ELSE tr END,
    sr = CASE WHEN instr(tr, ':') > 0 THEN substr(tr, instr(tr, ':') + 1) ELSE '0' END
WHERE fixed IS NULL AND tr IS NOT NULL;
UPDATE tarn_wip_line_dates
SET ss = CASE WHEN instr(sr, '.') > 0 THEN substr(sr, 1, instr(sr, '.') - 1) ELSE sr END,
    frac = CASE WHEN instr(sr, '.') > 0 THEN substr(sr, instr(sr, '.') + 1) ELSE '0' END
WHERE fixed IS NULL AND sr IS NOT NULL;
UPDATE tarn_wip_line_dates
SET fixed = printf('%s-%02d-%02d %02d:%02d:%02d', y, CAST(mo AS INTEGER), CAST(dd AS INTEGER), CAST(hh AS INTEGER),
                   CAST(mi AS INTEGER), CAST(ss AS INTEGER))
WHERE fixed IS NULL
  AND y GLOB '[0-9][0-9][0-9][0-9]'
  AND (mo GLOB '[0-9]' OR mo GLOB '[0-9][0-9]')
  AND (dd GLOB '[0-9]' OR dd GLOB '[0-9][0-9]')
  AND (hh GLOB '[0-9]' OR hh GLOB '[0-9][0-9]')
  AND (mi GLOB '[0-9]' OR mi GLOB '[0-9][0-9]')
  AND (ss GLOB '[0-9]' OR ss GLOB '[0-9][0-9]')
  AND (frac GLOB '[0-9]' OR frac GLOB '[0-9][0-9]' OR frac GLOB '[0-9][0-9][0-9]');
-- A day or time that does not exist (the 30th of February, 25 o'clock) stays as it was.
UPDATE tarn_wip_line_dates SET fixed = NULL
WHERE fixed <> '' AND (datetime(julianday(fixed)) IS NULL OR datetime(julianday(fixed)) <> fixed);

-- Each line's mended times in one write; a time not mended keeps its value.
UPDATE WIP_LINES
SET DATE_PLAN_START = CASE WHEN f.s IS NULL THEN DATE_PLAN_START ELSE NULLIF(f.s, '') END,
    DATE_PLAN_END = CASE WHEN f.e IS NULL THEN DATE_PLAN_END ELSE NULLIF(f.e, '') END
FROM (SELECT id, MAX(CASE WHEN col = 'DATE_PLAN_START' THEN fixed END) AS s,
             MAX(CASE WHEN col = 'DATE_PLAN_END' THEN fixed END) AS e
      FROM tarn_wip_line_dates WHERE fixed IS NOT NULL GROUP BY id) f
WHERE f.id = WIP_LINES.ID;

DROP TABLE tarn_wip_line_dates;
