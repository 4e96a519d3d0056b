# The unit suites: one test program per source folder, named with the source
# patterns (relative to tests/) that make it. The main build compiles them
# with the system compiler; the clang build in fuzz/ compiles them again
# against its sanitized libraries.
set(QEL_UNIT_SUITES platform_tests model_tests imaging_tests document_tests publish_tests app_tests
    hostwizard_tests)
# The shared test support (tests/support) is tested with the platform.
set(QEL_UNIT_SUITE_SOURCES_platform_tests platform/*.cpp support/*Test.cpp)
set(QEL_UNIT_SUITE_SOURCES_model_tests model/*.cpp)
set(QEL_UNIT_SUITE_SOURCES_imaging_tests imaging/*.cpp)
set(QEL_UNIT_SUITE_SOURCES_publish_tests publish/*.cpp)
# The legacy editors' rules are tested beside their windows' folder.
set(QEL_UNIT_SUITE_SOURCES_app_tests app/*.cpp ui/editors/legacy/*.cpp)
# wizctl (hostwizard/WizCtlMain.cpp) is a program of its own.
set(QEL_UNIT_SUITE_SOURCES_hostwizard_tests hostwizard/*Test.cpp hostwizard/*Environment.cpp)
set(QEL_UNIT_SUITE_SOURCES_document_tests document/*.cpp)
