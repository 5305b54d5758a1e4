// Where each npm library file lands in the bundle. The versions are pinned in package.json.
export const LIBRARIES = [
  ['framework7/js/framework7.min.js', 'assets/js/framework7.min.js'],
  ['template7/dist/template7.min.js', 'assets/js/template7.min.js'],
  ['jquery/dist/jquery.slim.min.js', 'assets/js/jquery-3.6.3.slim.min.js'],
  ['chart.js/dist/Chart.min.js', 'assets/js/Chart.min.js'],
  ['localforage/dist/localforage.min.js', 'assets/js/localforage.min.js'],
  ['datatables.net/js/jquery.dataTables.min.js', 'assets/js/jquery.dataTables.min.js'],
  ['framework7/css/framework7.min.css', 'assets/css/framework7.min.css'],
  ['framework7-icons/css/framework7-icons.css', 'assets/css/framework7-icons.css'],
  ['framework7-icons/fonts/Framework7Icons-Regular.eot', 'assets/fonts/Framework7Icons-Regular.eot'],
  ['framework7-icons/fonts/Framework7Icons-Regular.woff2', 'assets/fonts/Framework7Icons-Regular.woff2'],
  ['framework7-icons/fonts/Framework7Icons-Regular.woff', 'assets/fonts/Framework7Icons-Regular.woff'],
  ['framework7-icons/fonts/Framework7Icons-Regular.ttf', 'assets/fonts/Framework7Icons-Regular.ttf'],
];
