# Product BOM explosion and the sub-item trees of sales-order lines: the tables of every
# subsystem come with tarn_company.
tarn_add_test(test_shared_bom DATA SOURCES test_bom_explode.cpp LIBS tarn_test_dm tarn_company)
