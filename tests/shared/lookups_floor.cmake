# Flow-department rights and look-ups, personal holdings of indirect materials and the
# shop-floor totals and barcodes: the tables of every subsystem come with tarn_company.
tarn_add_test(test_shared_lookups_floor DATA SOURCES test_lookups.cpp test_holdings.cpp test_shopfloor.cpp
              LIBS tarn_test_dm tarn_company)
# The demo company's flow departments, control tree, processes and holdings, read back through
# the services.
tarn_add_test(test_shared_demo_flows DATA
              SOURCES test_demo_flows.cpp ${PROJECT_SOURCE_DIR}/apps/tarn_admin/DemoFlows.cpp
              LIBS tarn_test_dm tarn_company)
target_include_directories(test_shared_demo_flows PRIVATE ${PROJECT_SOURCE_DIR}/apps/tarn_admin)
