-- What the planners' work-order queries read: the price per piece of the equipment and of
-- the item on each ticket (the value of work in progress), and who changed an order or an
-- operation line last and when, by name. The queries find lines and orders by planned start.
ALTER TABLE WIP_TECH_OPOR ADD COLUMN EquipPriceUnit DOUBLE PRECISION DEFAULT 0;
ALTER TABLE WIP_TECH_OPOR ADD COLUMN ItemPriceUnit DOUBLE PRECISION DEFAULT 0;

ALTER TABLE WIP_Main ADD COLUMN LAST_UPDATED_BYNAME VARCHAR(30);
ALTER TABLE WIP_LINES ADD COLUMN LAST_UPDATE_DATE TIMESTAMP;
ALTER TABLE WIP_LINES ADD COLUMN LAST_UPDATED_BYNAME VARCHAR(30);
CREATE INDEX IX_WIP_LINES_plan_start ON WIP_LINES (DATE_PLAN_START);
CREATE INDEX IX_WIP_Main_plan_start ON WIP_Main (DATE_PLAN_START);
