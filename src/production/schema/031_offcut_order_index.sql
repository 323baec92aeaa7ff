-- The work orders of one offcut, read when its collected quantities are taken into the register.
CREATE INDEX IX_WIP_Main_RemainderId ON WIP_Main (RemainderId);
