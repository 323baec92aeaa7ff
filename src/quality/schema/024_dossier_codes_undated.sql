-- Product dossier codes without a date (prefix and counter) used to take the daily counter,
-- which started again at 1 each day; their own counter (tblcode_undated) starts past the
-- highest of them stored, or the first code after the upgrade could repeat one of them. Only
-- codes whose counter part is shorter than a dated one's count: the rule's width plus fewer
-- than the five digits of the shortest date (at most nine digits; five unpadded). Kept here,
-- after the dossier table is made: on a new database it is empty and nothing is seeded.
INSERT INTO tblcode_undated (kind, last_num)
SELECT kind, MAX(CAST(counter AS INTEGER)) FROM (
  SELECT r.id AS kind,
    SUBSTR(TRIM(d.PdtSN), LENGTH(COALESCE(TRIM(r.code_prefix), '')) + 1) AS counter,
    CASE WHEN r.code_len BETWEEN 2 AND 5 THEN r.code_len + 4 WHEN r.code_len BETWEEN 6 AND 9 THEN 9 ELSE 5 END AS longest
  FROM tblcode_publish r JOIN PdtDocumentMain d
    ON SUBSTR(TRIM(d.PdtSN), 1, LENGTH(COALESCE(TRIM(r.code_prefix), ''))) = COALESCE(TRIM(r.code_prefix), '')
  WHERE r.id = 6501
) s
WHERE LENGTH(counter) BETWEEN 1 AND longest
  AND REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(counter,
    '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '') = ''
GROUP BY kind
ON CONFLICT (kind) DO UPDATE SET last_num = CASE WHEN excluded.last_num > tblcode_undated.last_num
  THEN excluded.last_num ELSE tblcode_undated.last_num END;
