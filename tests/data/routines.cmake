est03_add_qtest(tst_dataroutines SOURCES tst_dataroutines.cpp LIBS est03_dataroutines est03_hostdb)
# Codes and numbers as typed, keys as text.
est03_add_qtest(tst_codes SOURCES tst_codes.cpp LIBS est03_dataroutines)
