// Loads the data library once and runs three decks on three threads at
// once, then prints the tilted global irradiance of every case.
//   three_decks DECK1 DECK2 DECK3
#include <cstdio>
#include <thread>
#include <vector>

#include <telvan/telvan.hpp>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: three_decks DECK1 DECK2 DECK3\n");
        return 2;
    }
    try {
        // $TELVAN_DATA, else the data installed with the library.
        const telvan::DataLibrary data = telvan::DataLibrary::open(telvan::DataLibrary::defaultDirectory().value());

        std::vector<telvan::Deck> decks;
        for (int i = 1; i <= 3; ++i) decks.push_back(telvan::Deck::fromFile(argv[i]));

        std::vector<telvan::Results> results(decks.size());
        std::vector<std::exception_ptr> failures(decks.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < decks.size(); ++i) {
            threads.emplace_back([&, i] {
                try {
                    results[i] = telvan::run(data, decks[i]);  // one library, shared read-only
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
        }
        for (std::thread& t : threads) t.join();

        for (std::size_t i = 0; i < decks.size(); ++i) {
            if (failures[i]) std::rethrow_exception(failures[i]);
            for (const telvan::CaseResult& c : results[i].cases) {
                std::printf("%s case %d: zenith %.2f deg, global tilt %.2f W/m2\n", decks[i].name().c_str(), c.index,
                            c.geometry.zenith, c.broadband.globalTilt);
            }
        }
        return 0;
    } catch (const telvan::Error& e) {
        std::fprintf(stderr, "three_decks: %s\n", e.what());
        return e.exitStatus();
    }
}
