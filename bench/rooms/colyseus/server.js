// A Colyseus relay room for the room benchmark: two players a room, every message relayed to the
// other player only, as the pool service does. Usage: node server.js PORT
const { Server, Room } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");

class PoolRelayRoom extends Room {
  onCreate() {
    this.maxClients = 2;
    this.autoDispose = true;
    this.onMessage("*", (client, type, message) => {
      this.broadcast(type, message, { except: client });
    });
  }
}

const port = Number(process.argv[2] || 2567);
const server = new Server({ transport: new WebSocketTransport({ maxPayload: 64 * 1024 }) });
server.define("relay", PoolRelayRoom);
server.listen(port, "127.0.0.1").then(() => {
  process.stdout.write(`listening ${port}\n`);
});
