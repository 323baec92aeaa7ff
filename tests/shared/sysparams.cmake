tarn_add_test(test_shared_sysparams DATA SOURCES test_sysparams.cpp LIBS tarn_test_dm)
