-- Before typed times were read as dates, SQLite kept the times of completion records as the
-- operator typed them ("2026/12/1 6:30", "2026-12-1", an ISO "2026-12-01T06:30:00.000") or as an
-- empty text for a cleared cell. Such a record fell in no piece-rate period, and saving it again
-- was refused. Each of them is rewritten to the one stored form, yyyy-MM-dd HH:mm:ss (a day alone
-- at midnight), and an empty text to NULL; a text that names no day and time is left as it is.
-- PostgreSQL types these columns TIMESTAMP and never stored such a text: this step is SQLite's.
CREATE TABLE tarn_opor_detail_times (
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

-- The texts not yet in the stored form, of every time of the table.
INSERT INTO tarn_opor_detail_times (id, col, raw)
SELECT id, col, raw FROM (
  SELECT d.id, c.col,
         CASE c.col WHEN 'ActStart_time' THEN d.ActStart_time WHEN 'ActEnd_time' THEN d.ActEnd_time
                    WHEN 'CREATION_DATE' THEN d.CREATION_DATE WHEN 'AuditTime' THEN d.AuditTime
                    ELSE d.QltAdtTime END AS raw
  FROM WIP_TECH_OPOR_Detail d
  CROSS JOIN (SELECT 'ActStart_time' AS col UNION ALL SELECT 'ActEnd_time' UNION ALL SELECT 'CREATION_DATE'
              UNION ALL SELECT 'AuditTime' UNION ALL SELECT 'QltAdtTime') c) x
WHERE typeof(raw) = 'text'
  AND raw NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]';

-- The forms the grid reads: a year of four digits, month and day of one or two, parted by one
-- of - / . (the same twice); then, after spaces or a T, hours and minutes of one or two digits
-- with seconds and up to three decimals of a second (dropped) if given.
UPDATE tarn_opor_detail_times
SET raw = replace(replace(replace(replace(trim(replace(raw, char(9), ' ')), 'T', ' '), '  ', ' '), '  ', ' '), '  ', ' ');
UPDATE tarn_opor_detail_times SET fixed = '' WHERE raw = '';
UPDATE tarn_opor_detail_times
SET d = CASE WHEN instr(raw, ' ') > 0 THEN substr(raw, 1, instr(raw, ' ') - 1) ELSE raw END,
    t = CASE WHEN instr(raw, ' ') > 0 THEN substr(raw, instr(raw, ' ') + 1) ELSE '' END
WHERE fixed IS NULL;
UPDATE tarn_opor_detail_times SET sep = substr(d, 5, 1) WHERE fixed IS NULL;
UPDATE tarn_opor_detail_times
SET y = substr(d, 1, 4),
    mo = substr(d, 6, instr(substr(d, 6), sep) - 1),
    dd = substr(substr(d, 6), instr(substr(d, 6), sep) + 1)
WHERE fixed IS NULL AND sep IN ('-', '/', '.') AND instr(substr(d, 6), sep) > 0;
UPDATE tarn_opor_detail_times SET hh = '0', mi = '0', ss = '0', frac = '0' WHERE fixed IS NULL AND t = '';
UPDATE tarn_opor_detail_times
SET hh = substr(t, 1, instr(t, ':') - 1), tr = substr(t, instr(t, ':') + 1)
WHERE fixed IS NULL AND instr(t, ':') > 0;
UPDATE tarn_opor_detail_times
SET mi = CASE WHEN instr(tr, ':') > 0 THEN substr(tr, 1, instr(tr, ':') - 1) ELSE tr END,
    sr = CASE WHEN instr(tr, ':') > 0 THEN substr(tr, instr(tr, ':') + 1) ELSE '0' END
WHERE fixed IS NULL AND tr IS NOT NULL;
UPDATE tarn_opor_detail_times
SET ss = CASE WHEN instr(sr, '.') > 0 THEN substr(sr, 1, instr(sr, '.') - 1) ELSE sr END,
    frac = CASE WHEN instr(sr, '.') > 0 THEN substr(sr, instr(sr, '.') + 1) ELSE '0' END
WHERE fixed IS NULL AND sr IS NOT NULL;
UPDATE tarn_opor_detail_times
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
UPDATE tarn_opor_detail_times SET fixed = NULL
WHERE fixed <> '' AND (datetime(julianday(fixed)) IS NULL OR datetime(julianday(fixed)) <> fixed);

-- Each record's mended times in one write; a time not mended keeps its value.
UPDATE WIP_TECH_OPOR_Detail
SET ActStart_time = CASE WHEN f.s IS NULL THEN ActStart_time ELSE NULLIF(f.s, '') END,
    ActEnd_time = CASE WHEN f.e IS NULL THEN ActEnd_time ELSE NULLIF(f.e, '') END,
    CREATION_DATE = CASE WHEN f.c IS NULL THEN CREATION_DATE ELSE NULLIF(f.c, '') END,
    AuditTime = CASE WHEN f.a IS NULL THEN AuditTime ELSE NULLIF(f.a, '') END,
    QltAdtTime = CASE WHEN f.q IS NULL THEN QltAdtTime ELSE NULLIF(f.q, '') END
FROM (SELECT id, MAX(CASE WHEN col = 'ActStart_time' THEN fixed END) AS s,
             MAX(CASE WHEN col = 'ActEnd_time' THEN fixed END) AS e,
             MAX(CASE WHEN col = 'CREATION_DATE' THEN fixed END) AS c,
             MAX(CASE WHEN col = 'AuditTime' THEN fixed END) AS a,
             MAX(CASE WHEN col = 'QltAdtTime' THEN fixed END) AS q
      FROM tarn_opor_detail_times WHERE fixed IS NOT NULL GROUP BY id) f
WHERE f.id = WIP_TECH_OPOR_Detail.id;

DROP TABLE tarn_opor_detail_times;
