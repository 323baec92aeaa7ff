# Source-document locks, order quantity bookkeeping, the closings and purges, and the
# schedule data module: the tables of every subsystem come with tarn_company.
tarn_add_test(test_shared_orders DATA SOURCES test_locks.cpp test_orders.cpp test_schdule.cpp
              LIBS tarn_test_dm tarn_company)
