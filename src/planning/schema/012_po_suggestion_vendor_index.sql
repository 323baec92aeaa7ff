-- The orders-from-plan generation reads a run's open suggestions by vendor code.
CREATE INDEX IX_PO_Requisition_ALL_open_vendor ON PO_Requisition_ALL (MRP_MAIN_ID, UPDATE_TO_NEXT, VENDOR_CODE);
