-- Report templates: one row per template file name; reportData holds the template as the
-- report engine stores it. COMMENTS: login name of the operator who imported the file.
CREATE TABLE PRT_Report (
  ID INTEGER PRIMARY KEY,
  ReportName VARCHAR(30),
  COMMENTS VARCHAR(100),
  DESCRIPTION VARCHAR(50),
  reportData BLOB
);
CREATE INDEX IX_PRT_Report_ReportName ON PRT_Report (ReportName);
