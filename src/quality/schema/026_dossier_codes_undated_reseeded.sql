-- The undated dossier counter (tblcode_undated) was seeded from every stored serial that begins
-- with the rule's prefix, so that a serial typed or scanned into a dossier ("PD12345678") set
-- where the counter went on. It is seeded again from the codes the counter gives: the prefix
-- and a counter part of the rule's width (2 to 9 digits, as the codes are padded; a rule of
-- another width writes its counter unpadded, of at most five digits here), and from what the
-- old counters issued (the rule row and its days), as the counter's first use does. Only a counter
-- the first seed made is seeded again (the maximum is taken apart: an aggregate gives a row even
-- of none, and a counter at 0 would give the first code again); without one, the first use seeds.
INSERT INTO tblcode_undated (kind, last_num)
SELECT 6501, seed FROM (SELECT COALESCE(MAX(n), 0) AS seed FROM (
  SELECT COALESCE(last_code_num, 0) AS n FROM tblcode_publish WHERE id = 6501
  UNION ALL
  SELECT last_num FROM tblcode_day WHERE kind = 6501
  UNION ALL
  SELECT CAST(counter AS INTEGER) FROM (
    SELECT SUBSTR(TRIM(d.PdtSN), LENGTH(COALESCE(TRIM(r.code_prefix), '')) + 1) AS counter, r.code_len AS width
    FROM tblcode_publish r JOIN PdtDocumentMain d
      ON SUBSTR(TRIM(d.PdtSN), 1, LENGTH(COALESCE(TRIM(r.code_prefix), ''))) = COALESCE(TRIM(r.code_prefix), '')
    WHERE r.id = 6501
  ) s
  WHERE CASE WHEN width BETWEEN 2 AND 9 THEN LENGTH(counter) = width ELSE LENGTH(counter) BETWEEN 1 AND 5 END
    AND REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(counter,
      '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '') = ''
) k) t
WHERE EXISTS (SELECT 1 FROM tblcode_undated WHERE kind = 6501)
ON CONFLICT (kind) DO UPDATE SET last_num = excluded.last_num;
