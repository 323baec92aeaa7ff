tarn_add_test(test_shared_keys DATA SOURCES test_keys.cpp test_dmupdata.cpp LIBS tarn_test_dm)
