tarn_add_test(test_shared_codes_logs DATA SOURCES test_codes.cpp test_logs.cpp LIBS tarn_test_dm)
