# Prices, credit, receipt costs, account balances and the finance data module: the tables of
# sales, purchasing, production, inventory and finance come with their libraries.
set(_company_tables tarn_basedata tarn_sales tarn_purchasing tarn_production tarn_inventory tarn_finance)
tarn_add_test(test_shared_prices DATA SOURCES test_prices.cpp LIBS tarn_test_dm ${_company_tables})
tarn_add_test(test_shared_costs_accounts DATA SOURCES test_costs.cpp test_accounts.cpp
              LIBS tarn_test_dm ${_company_tables})
# The demo company's prices, read back through the services.
tarn_add_test(test_shared_demo_prices DATA
              SOURCES test_demo_prices.cpp ${PROJECT_SOURCE_DIR}/apps/tarn_admin/DemoPrices.cpp
              LIBS tarn_test_dm ${_company_tables})
target_include_directories(test_shared_demo_prices PRIVATE ${PROJECT_SOURCE_DIR}/apps/tarn_admin)
