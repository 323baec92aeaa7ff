tarn_add_test(test_shared_generic_calendar DATA SOURCES test_generic.cpp test_calendar.cpp
              LIBS tarn_test_dm tarn_basedata tarn_production)
