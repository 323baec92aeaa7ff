list(APPEND TARN_SHARED_SOURCES Cipher.cpp TLanguageFile.cpp)
