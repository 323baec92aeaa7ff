-- The work order of an extra-material request, whose component lines its form shows; and
-- the tickets of a work order, which the purge of orphan work-order rows looks up.
ALTER TABLE WIP_item_change_main ADD COLUMN WIP_ID INTEGER;
CREATE INDEX IX_WIP_item_change_main_wip ON WIP_item_change_main (WIP_ID);
CREATE INDEX IX_WIP_TECH_OPOR_wip ON WIP_TECH_OPOR (WIP_ID);
