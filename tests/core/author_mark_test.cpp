// Author marks on the test server.
#include "core/author_mark.h"
#include "platform/author_code_tables.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
