/*
 * Checks how a function signature from the compiler is reduced to a dotted name and then to the
 * prefixes that serve as log categories. Both steps are first tested on fixed strings and then
 * together on signatures from real call sites. The small types in the first namespace supply those
 * call sites: a static method, a lambda inside a method and a member of a class template.
 */
#include "framework/logging/CallerCategories.h"

#include <gtest/gtest.h>
#include <source_location>

using Talvex::FilteredLogger::CategoriesForFunction;
using Talvex::FilteredLogger::CategoriesFromQualifiedName;
using Talvex::FilteredLogger::CategoryNames;
using Talvex::FilteredLogger::QualifiedNameFromSignature;

namespace Talvex::Privacy {
struct ConsentService {
    // The location is taken where current() is written, so it names Ask itself and not the test
    // that calls it.
    static std::source_location Ask(int) { return std::source_location::current(); }
    std::source_location InLambda() const {
        // Taken inside the lambda, so the signature can name the lambda as well as the method
        // around it. The category must still end at InLambda.
        return [] { return std::source_location::current(); }();
    }
};
template <class T>
struct Box {
    std::source_location Put(T) { return std::source_location::current(); }
};
}  // namespace Talvex::Privacy

namespace {

TEST(CallerCategories, QualifiedNameFromCompilerSignatures) {
    // The cases hold text that is easily mistaken for part of the name: return types with their
    // own colons and template arguments, notes on template parameters, a trailing const, lambda
    // suffixes and operators made of brackets. The std::map case, for example, loses its whole
    // return type and keeps A.Repo.All.
    const std::pair<const char*, const char*> cases[] = {
        {"void Talvex::Privacy::ConsentService::Ask(int)", "Talvex.Privacy.ConsentService.Ask"},
        {"static void A::B::Type::Run()", "A.B.Type.Run"},
        {"A::B::Type::Type()", "A.B.Type.Type"},
        {"void A::B::Type::Run() const", "A.B.Type.Run"},
        {"void A::Box<T>::Put(T) [with T = int]", "A.Box.Put"},
        {"std::map<int, std::__cxx11::basic_string<char> > A::Repo::All() const", "A.Repo.All"},
        {"A::B::Type::Run()::<lambda()>", "A.B.Type.Run"},
        {"void A::Functor::operator()()", "A.Functor.operator()"},
        {"bool A::Value::operator<(const A::Value&) const", "A.Value.operator<"},
        {"const char* A::Names::First()", "A.Names.First"},
        {"void {anonymous}::Helper()", "Helper"},
        {"int main()", "main"},
    };
    for (const auto& [signature, expected] : cases) {
        const auto name = QualifiedNameFromSignature(signature);
        // Ends the test here when there is no name, since the next line dereferences the optional.
        ASSERT_TRUE(name) << signature;
        EXPECT_EQ(*name, expected) << signature;
    }
    EXPECT_FALSE(QualifiedNameFromSignature(""));
}

TEST(CallerCategories, CategoriesAreTheDottedPrefixes) {
    EXPECT_EQ(CategoriesFromQualifiedName("A.B.Type.Method"),
              (CategoryNames{"A", "A.B", "A.B.Type", "A.B.Type.Method"}));
    // Without a namespace the type alone is a category and the full name is left out, unlike the
    // four-part name above, which includes itself.
    EXPECT_EQ(CategoriesFromQualifiedName("Type.Method"), CategoryNames{"Type"});
    EXPECT_TRUE(CategoriesFromQualifiedName("main").empty());
}

TEST(CallerCategories, DerivedFromTheRealCallSiteAndCached) {
    const auto site = Talvex::Privacy::ConsentService::Ask(1);
    const auto* categories = CategoriesForFunction(site.function_name());
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(*categories, (CategoryNames{"Talvex", "Talvex.Privacy", "Talvex.Privacy.ConsentService",
                                          "Talvex.Privacy.ConsentService.Ask"}));
    // Compares the pointers and not the contents: the second call has to return the very same
    // list.
    EXPECT_EQ(CategoriesForFunction(site.function_name()), categories);

    const auto* inLambda = CategoriesForFunction(Talvex::Privacy::ConsentService{}.InLambda().function_name());
    ASSERT_NE(inLambda, nullptr);
    EXPECT_EQ(inLambda->back(), "Talvex.Privacy.ConsentService.InLambda");

    const auto* generic = CategoriesForFunction(Talvex::Privacy::Box<int>{}.Put(1).function_name());
    ASSERT_NE(generic, nullptr);
    // The prefixes run from shortest to longest, so the last one is the full name, here without
    // the template argument int.
    EXPECT_EQ(generic->back(), "Talvex.Privacy.Box.Put");
}

TEST(CallerCategories, LoggerAndFacadeFramesCarryNone) {
    // Null, and not an empty list, stands for no categories, so a caller has to test the pointer
    // before using it.
    EXPECT_EQ(CategoriesForFunction("void Talvex::FilteredLogger::Logger::AddConfig(LoggerOutputConfigPtr)"), nullptr);
    EXPECT_EQ(CategoriesForFunction("static void Talvex::Log::Write(Severity)"), nullptr);
    EXPECT_EQ(CategoriesForFunction("int main()"), nullptr);
}

}  // namespace
