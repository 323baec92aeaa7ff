-- The trend report and the inspection list select a ticket line's completion reports by time.
CREATE INDEX IX_WIP_TECH_OPOR_Detail_time ON WIP_TECH_OPOR_Detail (TECH_OPOR_ID, CREATION_DATE);
