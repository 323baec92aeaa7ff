-- The undated dossier counter seeded again from codes of exactly the rule's width can stand below
-- codes it gave once it had run past that width (PD99, then PD100, PD101, ...): its next code
-- would repeat one of them. It is raised over those longer codes where they can be its own: a
-- code (the prefix, then digits without a leading zero, longer than the width) counts when its
-- number lies within the counter's reach, one step past where it stands for each such code, so
-- that a serial typed or scanned far beyond ("PD12345678") still does not count. The counter is
-- only ever raised. A rule of another width writes its counter unpadded: past five digits there.
WITH rule AS (
  SELECT COALESCE(TRIM(code_prefix), '') AS prefix,
         CASE WHEN code_len BETWEEN 2 AND 9 THEN code_len ELSE 5 END AS width
  FROM tblcode_publish WHERE id = 6501
), counters AS (
  SELECT SUBSTR(TRIM(d.PdtSN), LENGTH(r.prefix) + 1) AS counter, r.width AS width
  FROM rule r JOIN PdtDocumentMain d ON SUBSTR(TRIM(d.PdtSN), 1, LENGTH(r.prefix)) = r.prefix
), longer AS (
  SELECT DISTINCT CASE WHEN LENGTH(counter) > width AND LENGTH(counter) <= 9 AND SUBSTR(counter, 1, 1) <> '0'
    AND REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(counter,
      '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '') = ''
    THEN CAST(counter AS INTEGER) END AS n
  FROM counters
), base AS (
  SELECT last_num AS b FROM tblcode_undated WHERE kind = 6501
), reach AS (
  SELECT b, b + (SELECT COUNT(*) FROM longer WHERE n > b) AS r FROM base
)
UPDATE tblcode_undated SET last_num = (SELECT MAX(n) FROM longer, reach WHERE n > b AND n <= r)
WHERE kind = 6501 AND EXISTS (SELECT 1 FROM longer, reach WHERE n > b AND n <= r);
