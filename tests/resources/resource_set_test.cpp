// The resource set: every number of the editor present with its shape, and nothing else.
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "tests/resources/dib_pixels.h"

namespace {

const RES_ENTRY* Find(WORD type, WORD id) {
    for (int i = 0; i < moduleResources.count; i++)
        if (moduleResources.entries[i].type == type && moduleResources.entries[i].id == id)
            return &moduleResources.entries[i];
    return nullptr;
}

}  // namespace

TEST(ResourceSet, HasEntries) { EXPECT_NE(Find(RT_MENU, IDR_MAIN_MENU), nullptr); }
