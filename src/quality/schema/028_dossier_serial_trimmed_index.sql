-- A new dossier's default serial is looked for among the serials held, compared trimmed (an older
-- version kept them padded with spaces): an index on that form serves the look-up.
CREATE INDEX IX_PdtDocumentMain_sn_trimmed ON PdtDocumentMain (TRIM(PdtSN));
