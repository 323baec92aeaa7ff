-- What the capacity-coefficient run reads: the quantity an operation ticket sent to
-- inspection, and the operation lines of an equipment and process by planned start.
ALTER TABLE WIP_TECH_OPOR ADD COLUMN QTY_SEND_CHECK DOUBLE PRECISION DEFAULT 0;
CREATE INDEX IX_WIP_LINES_equip_tech_start ON WIP_LINES (Equip_CODE, TechCODE, DATE_PLAN_START);
