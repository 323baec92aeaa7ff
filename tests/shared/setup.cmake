# The setup datasets and the maintenance actions: the tables of base data, production,
# inventory and quality come with their libraries.
tarn_add_test(test_shared_setup DATA SOURCES test_setup.cpp
              LIBS tarn_test_dm tarn_basedata tarn_production tarn_inventory tarn_quality)

# The demo company's settings (tarn_admin's DemoSetup) with the templates of the report folder.
tarn_add_test(test_shared_demo_setup DATA
              SOURCES test_demo_setup.cpp ${PROJECT_SOURCE_DIR}/apps/tarn_admin/DemoSetup.cpp
              LIBS tarn_test_dm tarn_basedata tarn_report)
target_include_directories(test_shared_demo_setup PRIVATE ${PROJECT_SOURCE_DIR}/apps/tarn_admin)
file(GLOB _shipped_templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/Report/*.rmf)
qt_add_resources(test_shared_demo_setup "shipped_templates" PREFIX "/Report"
                 BASE ${PROJECT_SOURCE_DIR}/resources/Report FILES ${_shipped_templates})

# The two wipes on a filled company: the demo company as tarn_admin builds it.
set(_demo ${PROJECT_SOURCE_DIR}/apps/tarn_admin)
tarn_add_test(test_shared_setup_wipe DATA
              SOURCES test_setup_wipe.cpp ${_demo}/DemoCompany.cpp ${_demo}/DemoMessages.cpp ${_demo}/DemoUnits.cpp ${_demo}/DemoWarehouses.cpp
                      ${_demo}/DemoItems.cpp ${_demo}/DemoPrices.cpp ${_demo}/DemoPersonnel.cpp ${_demo}/DemoFlows.cpp
                      ${_demo}/DemoProcesses.cpp ${_demo}/DemoBoms.cpp ${_demo}/DemoBomCosts.cpp
                      ${_demo}/DemoBomRoutings.cpp ${_demo}/DemoProductGeneration.cpp ${_demo}/DemoProductBoms.cpp
                      ${_demo}/DemoEquipment.cpp ${_demo}/DemoCalendars.cpp ${_demo}/DemoSetup.cpp
              LIBS tarn_test_dm tarn_company)
target_include_directories(test_shared_setup_wipe PRIVATE ${_demo})
