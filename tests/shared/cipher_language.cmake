tarn_add_test(test_cipher_language SOURCES test_cipher.cpp test_language.cpp LIBS tarn_shared)
