// The monsters' and spikeballs' records of each map against its cells: in the game (build/game)
// and in the enemies test game, every "Enemy Placement" record stands on a floor cell of its level
// and every "Spikeball Handler" centre inside the map, and a map that places monsters has floor at
// the reinforcements' point (row 5, column 5, level 1), where a Warden comes each second once
// "Game Timer" runs out. The maps are read through the engine's own loader.
#include "../support/InProcessGame.h"

#include "isometric/assets/ResourceHandler.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaNode.h"
#include "platform/core/DynamicConvert.h"
#include "scripts/enemies/DataPieces.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enemyrecords {

struct Records {
    std::string map;
    std::vector<double> pieces;
};


// The "DataArray" texts of a behaviour in each map of the game directory, read as numbers.
std::vector<Records> recordsOf(const std::string& behaviour) {
    std::vector<Records> out;
    for (const auto& name : ResourceHandler::listMaps()) {
        const auto map = ResourceHandler::getMapData(name);
        if (!map) continue;
        for (const auto& node : map->metaNodes) {
            if (!node || node->behavior != behaviour || node->attribute != "DataArray") continue;
            const auto pieces = scripts::datapieces::commaPieces(node->value.toString());
            Records r{name, {}};
            for (std::size_t i = 0; i < pieces.size(); ++i) r.pieces.push_back(scripts::datapieces::pieceNumber(pieces, i));
            out.push_back(r);
        }
    }
    return out;
}

class GameMaps : public testsupport::InProcessGame {
protected:
    explicit GameMaps(const std::string& dir) : InProcessGame(dir, "") {}
    void load(int scene) {
        ASSERT_NO_FATAL_FAILURE(start(480, 432, scene));
        ResourceHandler::restart();
        for (const auto& library : ResourceHandler::readIndex("orvint.xml")) ResourceHandler::readAssets(library);
        ResourceHandler::startMapProcessing();
        for (int i = 0; i < 100 && !ResourceHandler::processNextMap(); ++i) {
        }
    }
    void TearDown() override { ResourceHandler::restart(); }

    static void expectRecordsOnFloor() {
        std::vector<std::string> placing;
        for (const auto& r : recordsOf("Enemy Placement")) {
            const auto map = ResourceHandler::getMapData(r.map);
            ASSERT_TRUE(map);
            placing.push_back(r.map);
            EXPECT_EQ(r.pieces.size() % 5, 0u) << r.map << ": records of five numbers";
            for (std::size_t i = 0; i + 4 < r.pieces.size(); i += 5) {
                const double x = r.pieces[i + 1], y = r.pieces[i + 2], level = r.pieces[i + 3];
                EXPECT_TRUE(map->floorAt(static_cast<int>(y) / map->tileSize, static_cast<int>(x) / map->tileSize,
                                         static_cast<int>(level)))
                    << r.map << ": record " << i / 5 + 1 << " at " << x << "," << y << " on level " << level
                    << " stands on no floor";
            }
        }
        for (const auto& name : placing) {
            const auto map = ResourceHandler::getMapData(name);
            EXPECT_TRUE(map->floorAt(5, 5, 1)) << name << ": no floor at the reinforcements' point (row 5, column 5, level 1)";
        }
        for (const auto& r : recordsOf("Spikeball Handler")) {
            const auto map = ResourceHandler::getMapData(r.map);
            ASSERT_TRUE(map);
            for (std::size_t i = 0; i + 4 < r.pieces.size(); i += 5) {
                const double x = r.pieces[i], y = r.pieces[i + 1], level = r.pieces[i + 2];
                EXPECT_TRUE(map->nodeAtGridXYZ(x, y, level * map->tileDepth))
                    << r.map << ": spikeball record " << i / 5 + 1 << " centres off the map";
            }
        }
    }
};

class EnemyRecordsOfTheGame : public GameMaps {
protected:
    EnemyRecordsOfTheGame() : GameMaps(ORVINT_GAME_DIR) {}
};

class EnemyRecordsOfTheTestGame : public GameMaps {
protected:
    EnemyRecordsOfTheTestGame() : GameMaps(std::string(ORVINT_TESTGAMES_DIR) + "/enemies") {}
};

TEST_F(EnemyRecordsOfTheGame, EveryMonsterRecordStandsOnFloorAndTheReinforcementsHaveTheirPoint) {
    ASSERT_NO_FATAL_FAILURE(load(6));
    ASSERT_FALSE(ResourceHandler::listMaps().empty());
    expectRecordsOnFloor();
}

TEST_F(EnemyRecordsOfTheTestGame, EveryMonsterRecordStandsOnFloorAndTheReinforcementsHaveTheirPoint) {
    ASSERT_NO_FATAL_FAILURE(load(250));
    ASSERT_EQ(recordsOf("Enemy Placement").size(), 1u) << "the Pit's records";
    ASSERT_EQ(recordsOf("Spikeball Handler").size(), 1u) << "the trap hall's spikeball";
    const auto pit = ResourceHandler::getMapData("Pit");
    ASSERT_TRUE(pit);
    EXPECT_FALSE(pit->floorAt(3, 2, 0)) << "the gap is no floor: the check would see a record there";
    EXPECT_FALSE(pit->floorAt(5, 5, 0)) << "the pillar under the reinforcements' point";
    expectRecordsOnFloor();
}

}  // namespace enemyrecords
