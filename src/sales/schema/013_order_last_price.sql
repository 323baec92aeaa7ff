-- The last price of an item to a customer is read from his most recently created order that
-- holds it: the customer's orders newest first.
CREATE INDEX IX_OM_So_Headers_customer_created ON OM_So_Headers (CUSTOMER_ID, CREATION_DATE);
