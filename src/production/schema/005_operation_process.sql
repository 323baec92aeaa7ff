-- The process of an operation ticket, copied from its routing line so that a renamed process
-- reaches the tickets too; the process-code indexes of lines and tickets.
ALTER TABLE WIP_TECH_OPOR ADD COLUMN TechCODE VARCHAR(30);
ALTER TABLE WIP_TECH_OPOR ADD COLUMN TechNAME VARCHAR(100);
CREATE INDEX IX_WIP_TECH_OPOR_TechCODE ON WIP_TECH_OPOR (TechCODE);
CREATE INDEX IX_WIP_LINES_TechCODE ON WIP_LINES (TechCODE);
