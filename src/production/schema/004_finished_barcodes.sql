-- Barcodes of finished pieces, per routing line (wipLineID: WIP_LINES.ID); and the completion
-- records looked up by routing line when its totals are recomputed.
CREATE TABLE WIPLINES_FINISHED (
  ID INTEGER NOT NULL PRIMARY KEY,
  wipLineID INTEGER NOT NULL,
  barCODE VARCHAR(100) NOT NULL
);
CREATE INDEX IX_WIPLINES_FINISHED_line ON WIPLINES_FINISHED (wipLineID);
CREATE INDEX IX_WIPLINES_FINISHED_code ON WIPLINES_FINISHED (barCODE);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_line ON WIP_TECH_OPOR_Detail (WIP_LINE_ID);
