# The setup datasets and the maintenance actions: the tables of base data, production,
# inventory and quality come with their libraries.
tarn_add_test(test_shared_setup DATA SOURCES test_setup.cpp
              LIBS tarn_test_dm tarn_basedata tarn_production tarn_inventory tarn_quality)
