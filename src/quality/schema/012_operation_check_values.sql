-- Readings taken when an operation of a work order is inspected, by work-ticket line; the
-- receipt of a finished order checks that its inspected last operation has any.
CREATE TABLE WipLineTechChkValues (
  id INTEGER NOT NULL PRIMARY KEY,
  OPOR_Detail_ID INTEGER
);
CREATE INDEX IX_WipLineTechChkValues_detail ON WipLineTechChkValues (OPOR_Detail_ID);
