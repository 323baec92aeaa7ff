# Stock on locations and lots, issue lots and supply records: the tables of base data,
# purchasing, production and inventory come with their libraries.
tarn_add_test(test_shared_stock DATA SOURCES test_stock.cpp test_lots.cpp
              LIBS tarn_test_dm tarn_basedata tarn_purchasing tarn_production tarn_inventory)
