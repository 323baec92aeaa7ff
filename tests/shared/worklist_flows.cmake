tarn_add_test(test_shared_worklist_flows DATA SOURCES test_worklist.cpp test_flows.cpp
              LIBS tarn_test_dm tarn_company)
