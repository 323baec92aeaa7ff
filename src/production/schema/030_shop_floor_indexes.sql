-- The shop floor reads completion records by finish time and by worker and day, and tickets
-- by open state and scheduled start.
CREATE INDEX IX_WIP_TECH_OPOR_Detail_end ON WIP_TECH_OPOR_Detail (ActEnd_time);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_worker ON WIP_TECH_OPOR_Detail (OperatorManCode, CREATION_DATE);
CREATE INDEX IX_WIP_TECH_OPOR_MAIN_open ON WIP_TECH_OPOR_MAIN (UPDATE_TO_NEXT, ScheduStartTime);
