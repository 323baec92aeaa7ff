-- What the sales order-progress query shows of a work order's operations and components: the
-- operation's own code and unit, and the component's code, name and unit as the order took
-- them from the item.
ALTER TABLE WIP_LINES ADD COLUMN WIP_TECH_CODE VARCHAR(30);
ALTER TABLE WIP_LINES ADD COLUMN TechUNIT VARCHAR(20);
ALTER TABLE WIP_SubItems_ALL ADD COLUMN INV_ITEM_CODE VARCHAR(30);
ALTER TABLE WIP_SubItems_ALL ADD COLUMN INV_ITEM_NAME VARCHAR(50);
ALTER TABLE WIP_SubItems_ALL ADD COLUMN UNIT_CODE VARCHAR(25);
